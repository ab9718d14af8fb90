// BasicSolidTex2Color: textured world-space quads with a colour per vertex (3D text).
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Wrap; AddressV = Wrap;
};
struct VSIn { float3 Pos : POSITION; float2 UV : TEXCOORD0; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos, 1), WorldViewProj); o.Color = i.Color; o.UV = i.UV; return o; }
float4 PS(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, uv) * c; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
