// SuccessText: a word of praise on its plate, the picture's colour and alpha blended over the scene.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
texture DiffuseMap;
sampler2D DiffuseSampler = sampler_state {
  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float3 Pos : POSITION; float2 Tex : TEXCOORD0; };
struct VSOut { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  o.Tex = i.Tex;
  return o;
}
float4 PS(float2 t : TEXCOORD0) : COLOR0 { return tex2D(DiffuseSampler, t); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; } }
