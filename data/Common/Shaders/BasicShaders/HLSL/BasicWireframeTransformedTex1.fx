// BasicWireframeTransformedTex1: screen lines textured along their length (dotted lines).
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Wrap; AddressV = Wrap;
};
float4 PS(float u : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, float2(u, 0.5)) * Color; }
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
